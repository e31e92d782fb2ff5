# N variables made by name concatenation, read back (as vars.krv).
# The variables live in the global namespace, as a Tcl program that makes
# variables by computed name would keep them: Tcl 8.6 compiles a proc's
# locals to slots, and each local made by a computed name (set v$i inside a
# proc) goes into a side table that it handles many times more slowly.
proc main {n} {
    for {set i 1} {$i <= $n} {incr i} {
        set ::v$i $i
    }
    set s 0
    for {set i 1} {$i <= $n} {incr i} {
        set s [expr {($s + [set ::v$i]) % 1000003}]
    }
    puts $s
}
main [lindex $argv 0]
