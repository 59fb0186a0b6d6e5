-- The window is back (single-window mode): the frame loop resumes next.
print("sample: back in the foreground")
