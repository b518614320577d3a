import { beforeEach, describe, expect, it } from 'vitest';
import { api } from './api';
import { type Transport, useTransport } from './bridge';
import type { AskRequest, ExportOptions, PackageOptions } from './types';

const sent: [string, unknown][] = [];

const REPORT: ExportOptions = {
  xref: '@I1@',
  direction: 'up',
  generations: 4,
  text: true,
  chart: true,
  photos: false,
  notes: false,
  page_mode: 'fit',
  out_path: '/d/rapport.pdf',
};

const askRequest: AskRequest = {
  lang: 'nl',
  folder: 'brieven',
  file_stem: '2024-05-01 Anna',
  title: 'Jan Smit',
  subtitle: '',
  persons: [{ title: 'Jan Smit', portrait: null, facts: [{ label: 'Geboren', value: '' }], questions: ['Waar?'] }],
  kin: null,
  photos: [],
  labels: {},
  contact: '',
  letter: null,
  mail: { to_name: 'Anna', to_email: 'anna@example.org', subject: 'Vraag', body: 'Hallo' },
};

const packageOptions: PackageOptions = {
  scope: 'ancestors',
  xref: '@I1@',
  generations: 3,
  spouses: false,
  siblings: true,
  living: 'private',
  notes: true,
  pdf: false,
  ged551: true,
  ged7: false,
  html: true,
  kinds: ['PORTRAIT'],
  primary_only: false,
  originals: false,
  pdf_opts: { text: false, chart: false, photos: false, radial: false, map: false, page_mode: 'fit', family_photos: [] },
  target: 'zip',
  out_path: '',
  base_name: '',
};

beforeEach(() => {
  sent.length = 0;
  useTransport({
    invoke: async (cmd: string, args: unknown) => {
      sent.push([cmd, args]);
      return null;
    },
  } as unknown as Transport);
});

describe('command wrappers', () => {
  it.each([
    ['saveGedcom without a path', () => api.saveGedcom(), ['save_gedcom', { path: null }]],
    ['saveGedcom with a path', () => api.saveGedcom('/t/a.ged'), ['save_gedcom', { path: '/t/a.ged' }]],
    ['treeChangedOnDisk', () => api.treeChangedOnDisk(), ['tree_changed_on_disk', {}]],
    [
      'createPerson without a relation',
      () => api.createPerson('An', 'Smit', 'F'),
      ['create_person', { given: 'An', surname: 'Smit', sex: 'F', relation: null, target: null, family: null }],
    ],
    [
      'createPerson linked',
      () => api.createPerson('An', 'Smit', 'F', 'child_of', '@I1@', '@F1@'),
      ['create_person', { given: 'An', surname: 'Smit', sex: 'F', relation: 'child_of', target: '@I1@', family: '@F1@' }],
    ],
    ['thumbnail with the default size', () => api.thumbnail('/p.jpg'), ['get_thumbnail', { path: '/p.jpg', max: 160 }]],
    [
      'cropPreview sends the flag as removeBg',
      () => api.cropPreview('/p.jpg', { x: 1, y: 2, w: 3, h: 4 }, true),
      ['crop_preview', { path: '/p.jpg', rect: { x: 1, y: 2, w: 3, h: 4 }, removeBg: true }],
    ],
    [
      'savePortrait without a family photo',
      () => api.savePortrait('@I1@', '/p.jpg', { x: 0, y: 0, w: 9, h: 9 }, 'PORTRAIT', false),
      [
        'save_portrait',
        {
          owner: '@I1@',
          path: '/p.jpg',
          rect: { x: 0, y: 0, w: 9, h: 9 },
          kind: 'PORTRAIT',
          removeBg: false,
          from: null,
          phase: null,
        },
      ],
    ],
    [
      'savePortrait with its life phase',
      () => api.savePortrait('@I1@', '/p.jpg', { x: 0, y: 0, w: 9, h: 9 }, 'PORTRAIT', true, '@O1@', 'Youth'),
      [
        'save_portrait',
        {
          owner: '@I1@',
          path: '/p.jpg',
          rect: { x: 0, y: 0, w: 9, h: 9 },
          kind: 'PORTRAIT',
          removeBg: true,
          from: '@O1@',
          phase: 'Youth',
        },
      ],
    ],
    [
      'linkExistingImage without a title',
      () => api.linkExistingImage('@I1@', '/d/Brief.pdf', 'HISTORICAL_DOCUMENT'),
      ['link_existing_image', { owner: '@I1@', source: '/d/Brief.pdf', kind: 'HISTORICAL_DOCUMENT', title: null }],
    ],
    [
      'saveFamilyPhoto',
      () => api.saveFamilyPhoto('/p.jpg', null, [{ xref: '@I1@', rect: { x: 1, y: 2, w: 3, h: 4 } }], ''),
      [
        'save_family_photo',
        {
          source: '/p.jpg',
          existing: null,
          tags: [{ xref: '@I1@', rect: { x: 1, y: 2, w: 3, h: 4 } }],
          date: '',
          portraits: [],
        },
      ],
    ],
    [
      'saveFamilyPhoto with a portrait cut out with it',
      () =>
        api.saveFamilyPhoto('/p.jpg', '@O1@', [], '1950', [
          { xref: '@I1@', rect: { x: 1, y: 2, w: 3, h: 4 }, kind: 'PORTRAIT', removeBg: false },
        ]),
      [
        'save_family_photo',
        {
          source: '/p.jpg',
          existing: '@O1@',
          tags: [],
          date: '1950',
          portraits: [{ xref: '@I1@', rect: { x: 1, y: 2, w: 3, h: 4 }, kind: 'PORTRAIT', removeBg: false }],
        },
      ],
    ],
    ['listFamilyPhotos', () => api.listFamilyPhotos(), ['list_family_photos', {}]],
    ['mergeResolve as a new person', () => api.mergeResolve('N:smit/jan/1900', null), ['merge_resolve', { person: 'N:smit/jan/1900', choice: null }]],
    ['mergeApply', () => api.mergeApply(['U:1|OCCU']), ['merge_apply', { selected: ['U:1|OCCU'] }]],
    ['mergeReport', () => api.mergeReport(), ['merge_report', {}]],
    [
      'exportSvgPdf asks for A4 when a4 is left out',
      () => api.exportSvgPdf('<svg/>', 800, 600, '/d/boom.pdf'),
      ['export_svg_pdf', { svg: '<svg/>', width: 800, height: 600, outPath: '/d/boom.pdf', a4: true }],
    ],
    [
      'exportSvgPdf with a heading above the drawing',
      () => api.exportSvgPdf('<svg/>', 800, 600, '/d/v.pdf', true, { title: 'Verwantschap', caption: 'A en B: neven.' }),
      [
        'export_svg_pdf',
        { svg: '<svg/>', width: 800, height: 600, outPath: '/d/v.pdf', a4: true, title: 'Verwantschap', caption: 'A en B: neven.' },
      ],
    ],
    [
      'exportPdf',
      () => api.exportPdf(REPORT),
      ['export_pdf', { options: REPORT }],
    ],
    ['exportPreview asks for six pages when maxPages is left out', () => api.exportPreview(REPORT), ['export_preview', { options: REPORT, maxPages: 6 }]],
    ['exportPreview with a page count', () => api.exportPreview(REPORT, 2), ['export_preview', { options: REPORT, maxPages: 2 }]],
    [
      'exportFamilyPdf asks for the PDF itself when preview is left out',
      () => api.exportFamilyPdf('@M1@', '/d/foto.pdf'),
      ['export_family_pdf', { obje: '@M1@', outPath: '/d/foto.pdf', preview: false }],
    ],
    [
      'exportFamilyPdf with a preview',
      () => api.exportFamilyPdf('@M1@', '', true),
      ['export_family_pdf', { obje: '@M1@', outPath: '', preview: true }],
    ],
    ['exportFamilyCandidates', () => api.exportFamilyCandidates(REPORT), ['export_family_candidates', { options: REPORT }]],
    ['status', () => api.status(), ['get_status', {}]],
    ['undo', () => api.undo(), ['undo', {}]],
    ['validate', () => api.validate(), ['validate', {}]],
    ['getTree', () => api.getTree('@I1@', 3, 2), ['get_tree', { xref: '@I1@', up: 3, down: 2 }]],
    ['relationship', () => api.relationship('@I1@', '@I2@'), ['relationship', { a: '@I1@', b: '@I2@' }]],
    ['askPreview', () => api.askPreview(askRequest), ['ask_preview', { request: askRequest }]],
    ['askMake', () => api.askMake(askRequest), ['ask_make', { request: askRequest, notes: [] }]],
    [
      'askMake with notes',
      () => api.askMake(askRequest, [{ owner: '@I1@', text: 'gevraagd' }]),
      ['ask_make', { request: askRequest, notes: [{ owner: '@I1@', text: 'gevraagd' }] }],
    ],
    ['packagePlan', () => api.packagePlan(packageOptions), ['package_plan', { options: packageOptions }]],
    [
      'packagePreview',
      () => api.packagePreview(packageOptions, 40),
      ['package_preview', { options: packageOptions, maxPages: 40 }],
    ],
    ['exportPackage', () => api.exportPackage(packageOptions), ['export_package', { options: packageOptions }]],
    ['setNote', () => api.setNote('@I1@', 0, 'x'), ['set_note', { owner: '@I1@', index: 0, text: 'x' }]],
    [
      'mergeDuplicateFamilies',
      () => api.mergeDuplicateFamilies([['@F1@', '@F2@']]),
      ['merge_duplicate_families', { pairs: [['@F1@', '@F2@']] }],
    ],
  ] as const)('%s', async (_name, call, expected) => {
    await call();
    expect(sent).toEqual([expected]);
  });

  it('passes a failure through unchanged', async () => {
    useTransport({
      invoke: async () => {
        throw 'persoon niet gevonden';
      },
    } as unknown as Transport);
    await expect(api.getPerson('@X@')).rejects.toBe('persoon niet gevonden');
  });
});
