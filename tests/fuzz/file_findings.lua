-- Findings of the file fuzzer, each fixed: `file_fuzz --findings` makes the
-- file of case `case` of round `round` of seed `seed` again and loads it,
-- and must come through without a crash, a sanitizer report, a file past
-- the time limit or memory past the limit. The files a seed makes depend
-- on the seeds and the mutations, so an old entry makes a file of the same
-- seed rather than the same file; the fix of each has a test of its own
-- as well (see the note).
return {
  {seed = 101, round = 9, case = 28, note = "a timeline key at frame -1e999: the tween's span overflowed "
   .. "(HostileFilesTest TimelineKeysFarApart)"},
  {seed = 104, round = 14, case = 81, note = "the same with the key before the other"},
  {seed = 203, round = 5, case = 71, note = "an armature key at frame -1e999: the tween's span overflowed "
   .. "(HostileFilesTest ArmatureKeysFarApart)"},
}
