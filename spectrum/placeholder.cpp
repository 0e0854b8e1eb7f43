// Placeholder for the spectrum computation.
