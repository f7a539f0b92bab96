/** A file size as the drawer shows it: bytes below 1 KiB, whole kilobytes below 1 MiB, else megabytes with one decimal. */
export function sizeText(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${Math.round(bytes / 1024)} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
}

/** The line under the preview: file name, and " · " with the size when it is known. */
export function fileLine(name: string, bytes: number | null): string {
  return bytes === null ? name : `${name} · ${sizeText(bytes)}`;
}
