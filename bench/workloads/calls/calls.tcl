# A procedure called with a parameter, its result summed (as calls.krv).
proc p {x} {
    return [expr {$x % 100}]
}
proc main {n} {
    set s 0
    for {set i 1} {$i <= $n} {incr i} {
        set s [expr {($s + [p $i]) % 1000003}]
    }
    puts $s
}
main [lindex $argv 0]
