# A function called with a parameter, its status summed (as calls.krv).
p() {
    return $(( $1 % 100 ))
}
n=$1
s=0
i=1
while [ "$i" -le "$n" ]; do
    p "$i"
    s=$(( (s + $?) % 1000003 ))
    i=$(( i + 1 ))
done
echo "$s"
