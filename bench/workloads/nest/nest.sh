# Runs the small script nested.sh N times in a subshell (as nest.krv).
n=$1
s=0
i=1
while [ "$i" -le "$n" ]; do
    x=$i
    (. ./nested.sh)
    s=$(( (s + $?) % 1000003 ))
    i=$(( i + 1 ))
done
echo "$s"
