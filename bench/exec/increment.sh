# The same loop as increment.krv.
count=$1
i=0
j=1
while [ "$j" -le "$count" ]; do
  i=$((i + 1))
  j=$((j + 1))
done
echo "I IS $i"
