// Places in the shell that other screens fill.

/**
 * The "Restore from a backup file…" link under the setup and unlock forms.
 * `onRestored` runs once a backup has been put in place: under setup the
 * shell re-reads the status (and shows the unlock screen); under unlock the
 * form clears its password and error.
 */
export { RestoreLink as RestoreLinkSlot } from '../screens/settings/backup/RestoreLink';
