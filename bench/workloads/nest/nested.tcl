expr {$x % 100}
