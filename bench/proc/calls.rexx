/* The same small procedure called COUNT times. */
parse arg count
do i = 1 to count
  call p i
end
say 'CALLS' count 'DONE'
exit
p: procedure
  parse arg n
  x = n
  return
