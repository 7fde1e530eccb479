// The App Store Connect client.
// The library starts here; its classes arrive with their own files.
