/* SUBSTR, LENGTH, SYSINDEX and concatenation (as strings.krv). */
parse arg n
a = 'ABCDEFGHIJ'
c = 0
do i = 1 to n
  k = i // 10 + 1
  b = substr(a, k, 1) || substr(a, 1, 3) || k
  c = (c + length(b) * 100 + pos(substr(a, k, 1), a || b)) // 1000003
end
say c
