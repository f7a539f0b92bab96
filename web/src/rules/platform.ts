// What differs between the systems the interface runs on, kept in one place.

/** The scheme of the page inside the desktop window; a browser tab on --serve has http:. */
export const APP_PROTOCOL = 'quillbrook:';

/** True on macOS, where Cmd takes Ctrl's place and the dock badge exists. */
export function isMac(nav: Pick<Navigator, 'platform' | 'userAgent'> = navigator): boolean {
  return /Mac|iPhone|iPad/.test(nav.platform || nav.userAgent);
}

/** True inside the desktop window, false in a browser tab on --serve. */
export function inDesktopWindow(): boolean {
  return window.location.protocol === APP_PROTOCOL;
}

/**
 * Words that name something of the operating system. The product's texts
 * were written with Windows words; this build runs on Linux desktops, where
 * these stand in for them. Keep every substitution here.
 */
export const SYSTEM_WORDS = {
  /** In place of "Windows account". */
  account: 'user account',
  /** In place of "Windows" as the keeper of the saved sign-in. */
  store: 'the system keyring',
  /** In place of "File Explorer". */
  fileManager: 'your file manager',
  /** In place of "Everything above, then the Windows uninstaller opens and the app closes." */
  uninstallerOpens: 'Everything above, then the uninstaller opens and the app closes.',
  /** In place of "…so there is nothing for Windows to uninstall. You can delete the app folder yourself." */
  nothingToUninstall:
    'This copy of Quillbrook was not installed through the installer (it is running from a folder), so there is nothing for the system to uninstall. You can delete the app folder yourself.',
  /** In place of "Reads each page with your PC's built-in text recognition. Nothing leaves this computer." */
  textRecognition: "Reads each page with this computer's own text recognition. Nothing leaves this computer.",
} as const;

/** Display name of a biometric kind reported by biometry_available, or null for none. */
export function biometricName(kind: unknown): string | null {
  switch (kind) {
    case 'touchId':
      return 'Touch ID';
    case 'faceId':
      return 'Face ID';
    case 'windowsHello':
      return 'Windows Hello';
    default:
      return null;
  }
}
