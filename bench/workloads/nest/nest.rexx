/* Calls the external script nested.rexx N times (as nest.krv). */
parse arg n
s = 0
do i = 1 to n
  call './nested.rexx' i
  s = (s + result) // 1000003
end
say s
