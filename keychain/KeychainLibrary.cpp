// Secrets kept in the freedesktop secret service.
// The library starts here; its classes arrive with their own files.
