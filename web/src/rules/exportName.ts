// The save dialog of "Export copy": the suggested name, its filter, and the
// extension put back when the user removed it.

export interface SaveDialogOptions {
  title: string;
  defaultPath: string;
  filters: { name: string; extensions: string[] }[];
}

/** The extension of a file name without its dot, or null; a leading dot (".bashrc") is no extension. */
export function extensionOf(name: string): string | null {
  const dot = name.lastIndexOf('.');
  if (dot <= 0 || dot === name.length - 1) return null;
  return name.slice(dot + 1);
}

export function exportDialog(originalFilename: string | null, title: string): SaveDialogOptions {
  const defaultPath = originalFilename ?? title;
  const extension = extensionOf(defaultPath);
  return {
    title: 'Export decrypted copy',
    defaultPath,
    filters: extension === null ? [] : [{ name: `${extension.toUpperCase()} file`, extensions: [extension] }],
  };
}

/** The chosen path, with ".ext" appended when its file name no longer ends in it. */
export function withExtension(path: string, extension: string | null): string {
  if (extension === null) return path;
  const name = path.split(/[\\/]/).pop() ?? path;
  return name.toLowerCase().endsWith(`.${extension.toLowerCase()}`) ? path : `${path}.${extension}`;
}
