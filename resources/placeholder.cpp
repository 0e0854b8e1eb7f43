// Placeholder for the resources.
