// Placeholder for the analysis engine.
