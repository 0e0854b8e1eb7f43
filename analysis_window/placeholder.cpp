// Placeholder for the analysis window.
