# Turns ctest's output into what a terminal can follow: one line of progress (rewritten in place
# on a terminal, a line every tenth of the way elsewhere), each failure as it happens with its
# name and what it printed, and a summary naming every test that failed or did not run. Every
# line of ctest's output goes to the log file as it is.
#
# Variables: logfile (the log file), tty (1 when the output is a terminal), width (its columns),
# shown (the most lines of a failure's output shown here; the log has them all).

function flushOutput(   first, last, n, i) {
  # A failed test's output comes after its line, except a test that did not run, whose reason
  # comes before it; either way it ends at the next line of ctest's own. Blank lines around it
  # are dropped.
  if (open != "") {
    first = 1
    while (first <= held && heldLine[first] ~ /^[ \t]*$/) first++
    last = held
    while (last >= first && heldLine[last] ~ /^[ \t]*$/) last--
    if (last >= first) clearProgress()
    n = 0
    for (i = first; i <= last; i++) {
      if (++n <= shown) print "    " heldLine[i]
    }
    if (n > shown) print "    ... " (n - shown) " more lines in " logfile
    progress(open)
  }
  open = ""
  held = 0
}

function lastDot(text,   i) {
  for (i = length(text); i > 0; i--) {
    if (substr(text, i, 1) == ".") return i
  }
  return 0
}

function clearProgress() {
  if (tty && progressShown) printf "\r\033[K"
  progressShown = 0
}

function progress(name,   text) {
  text = sprintf("[%d/%d] %d failed", done, total, failed)
  if (tty) {
    text = text "  " name
    if (length(text) > width - 1) text = substr(text, 1, width - 4) "..."
    printf "\r\033[K%s", text
    progressShown = 1
  } else if (total > 0 && done < total && int(done * 10 / total) > tenths) {
    # Elsewhere a line a tenth of the way; the last tenth is the summary's.
    tenths = int(done * 10 / total)
    print "tests: " text
  }
}

BEGIN {
  if (width < 40) width = 80
  if (shown <= 0) shown = 60
  printf "" > logfile
}

{ print > logfile; fflush(logfile) }

# "  12/456 Test  #12: Name ......   Passed    0.01 sec"
/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: / {
  line = $0
  split(line, counts, "/")
  sub(/^ */, "", counts[1])
  done = counts[1] + 0
  total = counts[2] + 0
  rest = line
  sub(/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: /, "", rest)
  sub(/ +[0-9.]+ sec$/, "", rest)
  # The result follows the last dot of the dots that pad the name: it has none of its own.
  cut = lastDot(rest)
  result = substr(rest, cut + 1)
  gsub(/^[* ]+|[* ]+$/, "", result)
  name = substr(rest, 1, cut)
  sub(/ *\.+$/, "", name)
  if (result == "Passed" || result == "Skipped") {
    flushOutput()
    if (result == "Skipped") skipped++
    progress(name)
    next
  }
  # A failure: its name now, its output and the progress once the output has come.
  if (result != "Not Run") flushOutput()
  failed++
  clearProgress()
  print "FAILED " name " (" result ")"
  open = name
  if (result == "Not Run") flushOutput()
  next
}

/^ *Start +[0-9]+: / { flushOutput(); next }

# ctest's summary: the end of the tests' output.
/^[0-9]+% tests passed/ { flushOutput(); summary = $0; inSummary = 1; next }
/^The following tests FAILED:/ { listing = "failed"; next }
/^The following tests did not run:/ { listing = "skipped"; next }
listing != "" && /^\t/ {
  entry = $0
  sub(/^\t */, "", entry)
  if (listing == "failed") failures[++failureCount] = entry
  else skips[++skipCount] = entry
  next
}
/^Total Test time/ { time = $0; sub(/^Total Test time \(real\) = */, "", time); next }

!inSummary { heldLine[++held] = $0 }

END {
  flushOutput()
  clearProgress()
  if (summary == "") exit 0
  passed = done - failed - skipped
  printf "tests: %d passed, %d failed, %d skipped of %d in %s; all they printed: %s\n", \
         passed, failed, skipped, total, time, logfile
  for (i = 1; i <= skipCount; i++) print "  skipped: " skips[i]
  for (i = 1; i <= failureCount; i++) print "  FAILED: " failures[i]
}
