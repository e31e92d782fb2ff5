# N variables made by name concatenation, read back (as vars.krv).
n=$1
i=1
while [ "$i" -le "$n" ]; do
    eval "v$i=$i"
    i=$(( i + 1 ))
done
s=0
i=1
while [ "$i" -le "$n" ]; do
    eval "r=\$v$i"
    s=$(( (s + r) % 1000003 ))
    i=$(( i + 1 ))
done
echo "$s"
