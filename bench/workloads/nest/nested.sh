# The small script nest.sh runs.
exit $(( x % 100 ))
