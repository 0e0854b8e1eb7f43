// Placeholder for the Theme.
