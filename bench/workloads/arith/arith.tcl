# Integer loop: arithmetic and comparisons (as arith.krv).
proc main {n} {
    set s 0
    for {set i 1} {$i <= $n} {incr i} {
        set s [expr {($s * 7 + $i) % 1000003}]
        if {$i % 3 == 0} {set s [expr {$s + 2}]}
    }
    puts $s
}
main [lindex $argv 0]
