/* The same loop as increment.krv. */
parse arg count
i = 0
do j = 1 to count
  i = i + 1
end
say 'I IS' i
