# SUBSTR, LENGTH, SYSINDEX and concatenation (as strings.krv), with
# prefix and suffix removal, since dash has no substring expansion.
n=$1
a=ABCDEFGHIJ
c=0
i=1
while [ "$i" -le "$n" ]; do
    k=$(( i % 10 + 1 ))
    rest=$a
    j=1
    while [ "$j" -lt "$k" ]; do rest=${rest#?}; j=$(( j + 1 )); done
    ch=${rest%"${rest#?}"}
    b=$ch${a%"${a#???}"}$k
    before=${a%%"$ch"*}
    c=$(( (c + ${#b} * 100 + ${#before} + 1) % 1000003 ))
    i=$(( i + 1 ))
done
echo "$c"
