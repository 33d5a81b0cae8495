# Reads a Markdown page and prints what the documentation test does with it, one step a line,
# fields split by tabs:
#   setup LINE COMMAND      an HTML comment "<!-- setup: COMMAND -->": run before what follows
#   run LINE COMMAND        a "$ " line of a ```console block: run, its status and output checked
#   expect LINE TEXT        a line after it in that block (a trailing "..." cut off): the output must hold it
#   usage LINE TEXT         a line of a plain ``` block: a usage line whose options are checked
#   end LINE                the end of a console block
# A command continued with a trailing backslash is joined with its next lines.
function emit(kind, line, text) { printf "%s\t%d\t%s\n", kind, line, text }
BEGIN { fence = "" }
{
    sub(/\r$/, "")
    if (fence == "") {
        if (match($0, /^<!-- setup: .* -->$/)) {
            cmd = $0
            sub(/^<!-- setup: /, "", cmd)
            sub(/ -->$/, "", cmd)
            emit("setup", NR, cmd)
        } else if ($0 ~ /^```/) {
            info = $0
            sub(/^```[ ]*/, "", info)
            fence = (info == "console") ? "console" : (info == "" ? "plain" : "other")
            pending = ""
        }
        next
    }
    if ($0 ~ /^```[ ]*$/) {
        if (fence == "console") emit("end", NR, "")
        fence = ""
        next
    }
    if (fence == "console") {
        if (pending != "") {
            line = $0
            sub(/^[ >]*/, "", line)
            pending = pending " " line
        } else if ($0 ~ /^\$ /) {
            pending = substr($0, 3)
            start = NR
        } else {
            # "..." stands for lines left out, or ends a line shortened for the page.
            quoted = $0
            sub(/[ ]*\.\.\.[ ]*$/, "", quoted)
            if (quoted !~ /^[ ]*$/) emit("expect", NR, quoted)
            next
        }
        if (pending ~ /\\$/) {
            sub(/[ ]*\\$/, "", pending)
            next
        }
        emit("run", start, pending)
        pending = ""
    } else if (fence == "plain") {
        emit("usage", NR, $0)
    }
}
