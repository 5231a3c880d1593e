// A platform internal of the probe tree.
