// The public App Store research client.
// The library starts here; its classes arrive with their own files.
