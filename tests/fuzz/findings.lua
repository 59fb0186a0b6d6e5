-- Findings of the fuzzer, each fixed: `script_fuzz --findings` replays every
-- one (round `round` of seed `seed` up to case `case`) and must come through
-- without a crash, a sanitizer report or a call past the time limit.
return {
}
