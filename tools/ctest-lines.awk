# Filters ctest's output: ctest pads every result line with dots to the length
# of its longest test name (over 100 characters here), so each line would be
# wider than a terminal. This pads to a fixed column instead; only a name
# longer than that sticks out. Everything else passes unchanged.
BEGIN { column = 78 }
/ Test +#[0-9]+: / {
  start = index($0, " ..")
  if (start > 0) {
    head = substr($0, 1, start)
    rest = substr($0, start + 1)
    sub(/^\.+/, "", rest)
    dots = "..."
    while (length(head) + length(dots) < column)
      dots = dots "."
    print head dots rest
    fflush()
    next
  }
}
{ print; fflush() }
