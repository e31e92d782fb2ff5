/* Copies DATA.TXT to COPY.TXT line by line (as filecopy.krv). */
c = 0
do while lines('DATA.TXT') > 0
  call lineout 'COPY.TXT', linein('DATA.TXT')
  c = c + 1
end
call lineout 'COPY.TXT'
say c
