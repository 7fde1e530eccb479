// Listing rules, audit engine and the text semantics every library shares.
// The library starts here; its classes arrive with their own files.
