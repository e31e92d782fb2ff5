# Sources the small script nested.tcl N times (as nest.krv).
proc main {n} {
    set s 0
    for {set i 1} {$i <= $n} {incr i} {
        set x $i
        set s [expr {($s + [source nested.tcl]) % 1000003}]
    }
    puts $s
}
main [lindex $argv 0]
