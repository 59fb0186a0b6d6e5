-- Findings of the file fuzzer, each fixed: `file_fuzz --findings` makes the
-- file of case `case` of round `round` of seed `seed` again and loads it,
-- and must come through without a crash, a sanitizer report, a file past
-- the time limit or memory past the limit. The files a seed makes depend
-- on the seeds and the mutations, so an old entry makes a file of the same
-- seed rather than the same file; the fix of each has a test of its own
-- as well (see the note).
return {
}
