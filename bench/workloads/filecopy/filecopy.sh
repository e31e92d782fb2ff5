# Copies DATA.TXT to COPY.TXT line by line (as filecopy.krv).
c=0
while IFS= read -r line; do
    printf '%s\n' "$line"
    c=$(( c + 1 ))
done <DATA.TXT >COPY.TXT
echo "$c"
