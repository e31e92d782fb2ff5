# SUBSTR, LENGTH, SYSINDEX and concatenation (as strings.krv).
proc main {n} {
    set a ABCDEFGHIJ
    set c 0
    for {set i 1} {$i <= $n} {incr i} {
        set k [expr {$i % 10 + 1}]
        set b [string range $a $k-1 $k-1][string range $a 0 2]$k
        set c [expr {($c + [string length $b] * 100 + [string first [string range $a $k-1 $k-1] $a$b] + 1) % 1000003}]
    }
    puts $c
}
main [lindex $argv 0]
