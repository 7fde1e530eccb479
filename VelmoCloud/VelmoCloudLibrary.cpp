// The backend client: account, assistant, link health, update check.
// The library starts here; its classes arrive with their own files.
