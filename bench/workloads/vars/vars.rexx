/* N variables made by name concatenation, read back (as vars.krv). */
parse arg n
do i = 1 to n
  call value 'V'i, i
end
s = 0
do i = 1 to n
  s = (s + value('V'i)) // 1000003
end
say s
