# Copies DATA.TXT to COPY.TXT line by line (as filecopy.krv).
proc main {} {
    set in [open DATA.TXT r]
    set out [open COPY.TXT w]
    set c 0
    while {[gets $in line] >= 0} {
        puts $out $line
        incr c
    }
    close $in
    close $out
    puts $c
}
main
