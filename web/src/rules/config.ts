// Build settings of the interface. The back end carries the same maker origin
// and sends the same policy as a response header; keep the two in step.

/** Origins of the maker's web site: update checks and rate packs are fetched from here. */
export const MAKER_ORIGINS: readonly string[] = ['https://quillbrook.app'];

const POLICY: ReadonlyArray<readonly [string, readonly string[]]> = [
  ['default-src', ["'self'"]],
  ['img-src', ["'self'", 'asset:', 'data:', 'blob:']],
  ['style-src', ["'self'", "'unsafe-inline'"]],
  ['script-src', ["'self'"]],
  ['frame-src', ["'self'", 'blob:']],
  ['object-src', ['blob:']],
  ['media-src', ["'self'", 'blob:']],
  ['connect-src', ["'self'", ...MAKER_ORIGINS]],
];

/** The content security policy of the page, as one header value. */
export const CONTENT_SECURITY_POLICY: string = POLICY.map(
  ([directive, sources]) => `${directive} ${sources.join(' ')}`,
).join('; ');

/** Where "Email support" writes to. */
export const SUPPORT_ADDRESS = 'help@quillbrook.app';

const MAKER_SITE = MAKER_ORIGINS[0]!;

/** The maker's web-site address as the family sheet prints it. */
export const MAKER_SITE_ADDRESS = 'quillbrook.app';

/** The maker's privacy and terms pages, opened in the user's browser from Settings. */
export const PRIVACY_URL = `${MAKER_SITE}/privacy`;
export const TERMS_URL = `${MAKER_SITE}/terms`;

/**
 * The signed table of VA pay rates, checked with "Check for updates"; its
 * signature sits at the same address with ".sig" appended. Empty turns the
 * check off: no request is made. The address must lie within connect-src.
 */
export const RATES_PACK_URL = `${MAKER_SITE}/corvane/rates/va-compensation.json`;

/** The VA's page for finding an accredited representative, printed on the family sheet. */
export const VA_REPRESENTATIVE_FINDER = 'https://www.va.gov/get-help-from-accredited-representative/find-rep/';

/** The VA's claim status page, opened in the browser from the claim tracker. */
export const VA_CLAIM_STATUS_URL = 'https://www.va.gov/claim-or-appeal-status/';
/** The VA website's name as the claim tracker's link shows it. */
export const VA_WEBSITE_NAME = 'VA.gov';

/** The official pages of the "Get your records" card, in the order it lists them. */
export const RECORD_SOURCES = {
  personnelFile: 'https://milconnect.dmdc.osd.mil/',
  olderRecords: 'https://www.archives.gov/veterans/military-service-records',
  medicalRecords: 'https://www.va.gov/health-care/get-medical-records/',
  benefitLetters: 'https://www.va.gov/records/download-va-letters/',
  claimStatus: VA_CLAIM_STATUS_URL,
} as const;
