-- Settings of the host for this game tree, read once at start-up.

-- How many clients may run at once: a code word of the host's build
-- (see the README); this one allows 6, the most in multi-window mode.
client_num = "sice"

-- Shown when one client too many starts; the limit replaces the %d.
notice_str = "At most %d clients may run at the same time."

-- One main process, and one window per game table.
mutil_enable = true
-- The main process listens on the first free port from this one upwards.
mutil_listen_port = 55797
-- Bytes of the cache that the main process and its tables share.
mutil_cache_size = 8388608
