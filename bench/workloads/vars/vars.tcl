# N variables made by name concatenation, read back (as vars.krv).
proc main {n} {
    for {set i 1} {$i <= $n} {incr i} {
        set v$i $i
    }
    set s 0
    for {set i 1} {$i <= $n} {incr i} {
        set s [expr {($s + [set v$i]) % 1000003}]
    }
    puts $s
}
main [lindex $argv 0]
