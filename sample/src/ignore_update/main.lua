-- The game's entry script. The bundled sample only shows that the client
-- started and runs its scripts.
print("sample: the client is running its scripts")
