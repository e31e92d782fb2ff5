# Integer loop: arithmetic and comparisons (as arith.krv).
n=$1
s=0
i=1
while [ "$i" -le "$n" ]; do
    s=$(( (s * 7 + i) % 1000003 ))
    if [ $(( i % 3 )) -eq 0 ]; then s=$(( s + 2 )); fi
    i=$(( i + 1 ))
done
echo "$s"
