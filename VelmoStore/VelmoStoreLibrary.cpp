// Project records, the project store, import mapping, media and the applier.
// The library starts here; its classes arrive with their own files.
