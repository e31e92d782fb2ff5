/* The small script nest.rexx calls. */
parse arg x
return x // 100
