// The Xcode project folder scanner.
// The library starts here; its classes arrive with their own files.
