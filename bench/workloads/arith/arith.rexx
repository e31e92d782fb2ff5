/* Integer loop: arithmetic and comparisons (as arith.krv). */
parse arg n
s = 0
do i = 1 to n
  s = (s * 7 + i) // 1000003
  if i // 3 = 0 then s = s + 2
end
say s
