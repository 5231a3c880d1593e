// A test helper: outside the layers.
