// Placeholder for the counting engine.
