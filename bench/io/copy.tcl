# Copies argv 0 to argv 1 line by line with gets and puts inside a proc.
proc copy {from to} {
    set in [open $from r]
    set out [open $to w]
    while {[gets $in line] >= 0} {
        puts $out $line
    }
    close $in
    close $out
}
copy [lindex $argv 0] [lindex $argv 1]
