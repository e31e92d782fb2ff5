/* A procedure called with a parameter, its result summed (as calls.krv). */
parse arg n
s = 0
do i = 1 to n
  call p i
  s = (s + result) // 1000003
end
say s
exit
p: procedure
  parse arg x
  return x // 100
