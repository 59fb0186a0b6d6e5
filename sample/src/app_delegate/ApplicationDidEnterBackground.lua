-- The window was minimised (single-window mode): the frame loop pauses next.
print("sample: entering the background")
