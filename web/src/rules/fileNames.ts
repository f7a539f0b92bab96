// Default names for files the user saves. The save dialog proposes them, so
// they must be names every file system accepts: the characters Windows
// refuses in a file name become "_", on every platform alike.

// Control characters (a line break pasted into a title) are refused too.
const UNSAFE_IN_FILE_NAME = /[\\/:*?"<>|\u0000-\u001f]/g;

/** The text with every character a file name cannot hold replaced by "_". */
export function cleanFileName(text: string): string {
  return text.replace(UNSAFE_IN_FILE_NAME, '_');
}

/** "<title>.ics" for an appointment's calendar file. */
export function icsFileName(title: string): string {
  return `${cleanFileName(title)}.ics`;
}

/** "Appointment packet - <title>.pdf". */
export function packetFileName(title: string): string {
  return `Appointment packet - ${cleanFileName(title)}.pdf`;
}
