import { describe, expect, it } from 'vitest';
import { cleanFileName, icsFileName, packetFileName } from './fileNames';

describe('default file names', () => {
  it.each([
    ['C&P Exam', 'C&P Exam'],
    ['Knee / hip follow-up', 'Knee _ hip follow-up'],
    ['a\\b/c:d*e?f"g<h>i|j', 'a_b_c_d_e_f_g_h_i_j'],
    ['Dr. Ruiz, 3 p.m. (video)', 'Dr. Ruiz, 3 p.m. (video)'],
    ['Exam\tknee\nfollow-up\r', 'Exam_knee_follow-up_'],
    ['', ''],
  ])('%j becomes %j', (title, cleaned) => {
    expect(cleanFileName(title)).toBe(cleaned);
  });

  it('names the calendar file and the packet after the cleaned title', () => {
    expect(icsFileName('Exam 3/4')).toBe('Exam 3_4.ics');
    expect(packetFileName('Exam: knee')).toBe('Appointment packet - Exam_ knee.pdf');
  });
});
